*ANSI31, ANSI Iron, Brick, Stone masonry
45, 0,0, 0,.125
*BRICK,Brick
0, 0,0, 0,.25
90, 0,0, .25,.25, .25,-.25
;; comment
-45,0,0,0,1
*DOTS
0,0,0,.03125,.0625,0,-.0625
*EMPTY
0,0,0,0,0
