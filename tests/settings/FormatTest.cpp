/*
 * Checks number and bitmap formats from parsing to drawing, along with the format store, the
 * locale characters and the colour names they rely on. Text checks parse a definition, format a
 * value and make the marker bytes readable before comparing. Drawing checks paint into a white
 * image and measure where the ink lies, or paint into a PDF in memory and compare its text and
 * clip operators. Most tests use the fixture's fresh store; colour names live outside it, so the
 * test that translates them must load the usual ones again itself.
 */
#include "settings/FormatBase.h"
#include "settings/FormatBitmap.h"
#include "settings/FormatNombre.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XColourNames.h"
#include "settings/XFormat.h"
#include "settings/XFormatStore.h"

#include "tests/common/TempDir.h"
#include "tests/settings/FormatStoreFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QRect>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace {

// Markers made visible: <x> for a blank of x, *x for a fill of x.
std::string Show(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A marker at the very end has no character to show and falls through to be copied as it
        // is. The extra step over i keeps the marked character from being printed twice.
        if (text[i] == kBlankMarker && i + 1 < text.size()) {
            out += "<" + text.substr(i + 1, 1) + ">";
            ++i;
        } else if (text[i] == kFillMarker && i + 1 < text.size()) {
            out += "*" + text.substr(i + 1, 1);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Qt allows one application object per process, so an existing one is reused. The platform
// variable must be set before construction, and argc and argv are static because the application
// keeps referring to them for its whole life.
void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The store holds the built-ins; numbers use a comma and group with spaces.
class FormatTest : public kst::test::FormatStoreFixture {};

// When parsed is false the other members keep their defaults. A colour of 0 means that the section
// named none; otherwise it is the number of the colour word, such as 2 for Rouge and 4 for Bleu.
struct Formatted {
    std::string text;
    unsigned colour = 0;
    bool left = false;
    bool parsed = false;
};

// Works on FormatNombre directly, because the holder's FormatValue gives back neither the colour
// nor the alignment checked here.
Formatted Number(std::string_view definition, double v) {
    FormatNombre f;
    Formatted r;
    r.parsed = f.Parse(definition);
    if (r.parsed) f.FormatText(v, r.text, r.colour, r.left);
    r.text = Show(r.text);
    return r;
}

} // namespace

TEST_F(FormatTest, Numbers) {
    // Sections are chosen by condition or by sign. With "[>100][Rouge]0;0", 150 takes the first
    // and is red, 50 takes the second. A lone section is used even when its condition fails, so
    // "[>100]0" still prints 50.
    struct Case {
        const char* definition;
        // A space after the last digit divides by a thousand, and two divide by a million: 1500
        // with one space becomes 1.5 and prints as 2, 2600000 with two becomes 2.6 and prints as
        // 3.
        double value;
        // An unused "?" leaves a blank marker where an unused "#" leaves nothing. A decimal comma
        // with no decimals after it becomes a blank too, as in "5<,>".
        const char* text;
        unsigned colour;
    } cases[] = {
        {"0,00", 1234.5, "1234,50", 0},
        {"0,00", -1.5, "-1,50", 0},
        {"0,00", 0, "0,00", 0},
        {"0,00", 0.004, "0,00", 0},
        {"Standard", 1234.5, "1234,50", 0}, // the stored StandardNombre
        {"standardnombre", 2, "2,00", 0},
        {"#,##", 0.5, ",5", 0},
        {"#", 0, "", 0},
        {"0.##", 5, "5<,>", 0},
        {"0.##", 5.25, "5,25", 0},
        {"Coordonnees", 1234567.891, "1 234 567,891", 0},
        {"Coordonnees", 123, "123,000", 0},
        {"Coordonnees", 0.5, "0,500", 0},
        {"Coordonnees", -2, "-2,000", 2},
        {"Coordonnees", 0, "0,000", 4},
        {"Comptable", 1234.5, "1 234,50<)>", 0},
        {"Comptable", -1234.5, "(1 234,50)", 2},
        {"Comptable", 0, "", 0},
        {"Financier", 3.5, "F 3,50", 0},
        {"0;-0", -7, "-7", 0},
        {"0", -7, "-7", 0},
        {"[>100][Rouge]0;0", 150, "150", 2},
        {"[>100][Rouge]0;0", 50, "50", 0},
        {"[>100]0", 50, "50", 0},
        {"[>100]0", 150.6, "151", 0},
        {"[<=-1.5]\"bas\";0", -1.5, "bas", 0},
        {"0%", 0.256, "26%", 0},
        {"0 \"km\"", 1500, "2km", 0},
        {"0  \"M\"", 2600000, "3M", 0},
        {"??0", 5, "<5><5>5", 0},
        {"?? ?00", 5, "<5><5>< ><5>05", 0},
        {"?? ??0", 12345, "12 345", 0},
        {"# ##0", 999, "999", 0},
        {"# ##0", 1000, "1 000", 0},
        {"# ##0", -1234567, "-1 234 567", 0},
        {"*.0", 42, "*.42", 0},
        {"+0;-0", 3, "+3", 0},
        {"\\a0", 3, "a3", 0},
        {"[ROUGEOYANT]0", 1, "1", 2},
        {"[rouge]0", 1, "1", 2},
        {"<0", 1, "1", 0},
        {"0;0;[>5]\"z\"", 0, "z", 0}, // a third section's condition is dropped
        {"S", 5, "", 0},
        {"\"a\\\"b\"0", 4, "a\"b4", 0},
    };
    for (const Case& c : cases) {
        const Formatted r = Number(c.definition, c.value);
        EXPECT_TRUE(r.parsed) << c.definition;
        EXPECT_EQ(r.text, c.text) << c.definition << " of " << c.value;
        EXPECT_EQ(r.colour, c.colour) << c.definition << " of " << c.value;
    }
    // The last alignment sign wins: "<>" ends up right aligned.
    EXPECT_TRUE(Number("<0", 1).left);
    EXPECT_FALSE(Number("<>0", 1).left);
    // Without a stored standard format "Standard" is the general form.
    DeleteFormat("StandardNombre");
    // The general form drops binary rounding noise (0.1 + 0.2 prints as 0,3), turns to an exponent
    // for very large or small values and still uses the locale's decimal character.
    EXPECT_EQ(Number("Standard", 1234.5).text, "1234,5");
    EXPECT_EQ(Number("Standard", 0.1 + 0.2).text, "0,3");
    EXPECT_EQ(Number("Standard", -1e20).text, "-1e+20");
    EXPECT_EQ(Number("Standard", 1.25e-7).text, "1,25e-07");
}

TEST_F(FormatTest, SexagesimalForms) {
    // Definitions with h read the value as seconds and do not wrap at a day: 90061 gives 25 h.
    // Definitions with d read radians.
    struct Case {
        const char* definition;
        // A quarter turn backwards and three quarters forwards are the same direction, so -pi/2
        // and 1.5 pi give the same "90d#" text.
        double value;
        const char* text;
    } cases[] = {
        {"hh mm ss", 3725, " 1 h  2 mn  5 s"},
        {"hh:mm", 90061, "25 h  1 mn "},
        {"\"hh\"", 3725, " 1 h "}, // only quoted: the whole text counts
        {"ddd mm.mmm", M_PI / 4, "04500.000"},
        {"dd mm.mm", 1.0, "5717.75"},
        {"dd mm ss", M_PI / 2, "90d  0m 0.0000s"},
        {"dd mm ss", -M_PI / 2, "90d# 0m 0.0000s"},
        {"dd mm ss", 1.5 * M_PI, "90d# 0m 0.0000s"},
        {"dd.ss", M_PI / 180 * 1.5, " 1d 0.0000s"}, // the minutes are left out,
    };
    for (const Case& c : cases) {
        const Formatted r = Number(c.definition, c.value);
        EXPECT_TRUE(r.parsed) << c.definition;
        EXPECT_EQ(r.text, c.text) << c.definition << " of " << c.value;
    }
    // Minutes and seconds split the degrees' fraction.
    EXPECT_EQ(Number("dd mm ss", (10 + 20.0 / 60 + 30.0 / 3600) * M_PI / 180).text, "10d 20m 30.0000s");
}

TEST_F(FormatTest, BadDefinitionsDoNotParse) {
    EnsureGuiApp();
    // 127 characters is the longest definition accepted; the list below holds one of 128 that must
    // be refused.
    const std::string longest(127, '0');
    // Besides unknown colours and unclosed quotes or brackets, the refused forms include a fourth
    // section, a second fill, a second decimal point, "Standard" mixed with digits, and bytes
    // above 127.
    for (const std::string& bad :
         std::vector<std::string>{"[Violet]0", "[Rouge0", "[>5", "[>5 ]0", "\"open", "0;0;0;0", "0m", "0..0",
                                  "*a*b0", "Standard0", "0 Standard", "%Standard", std::string(128, '0'),
                                  std::string("0\x80"), std::string("\xc3\xa9")}) {
        XFormat f;
        EXPECT_EQ(f.Create(bad, 4), 0) << bad;
        // A holder whose definition did not parse writes and draws nothing.
        const double v = 12.5;
        // Starts non-empty so that the check below proves that a failed call clears the text.
        std::string out = "x";
        EXPECT_EQ(f.FormatValue(4, &v, out, false), 0) << bad;
        EXPECT_EQ(out, "") << bad;
        QImage image(20, 20, QImage::Format_ARGB32);
        QPainter p(&image);
        EXPECT_EQ(f.Draw(p, 4, &v, QRect(0, 0, 20, 20)), 0) << bad;
    }
    XFormat ok;
    EXPECT_EQ(ok.Create(longest, 4), 1);
    // "0" is a good number definition, so here the type code alone causes the refusal, and no
    // format object is left behind.
    for (int code : {0, 8, 11, -1}) {
        XFormat f;
        EXPECT_EQ(f.Create("0", code), 0);
        EXPECT_EQ(f.GetFormat(), nullptr);
    }
}

TEST_F(FormatTest, HugeValuesFormatWhole) {
    std::string out;
    XFormat f;
    ASSERT_EQ(f.Create("# ##0.00", 4), 1);
    const double huge = 1e300;
    ASSERT_EQ(f.FormatValue(4, &huge, out, false), 1);
    // 1e300 has 301 digits. Groups of three need 100 spaces between them, and the decimal
    // character with two decimals adds 3, so 404 in all.
    EXPECT_EQ(out.size(), 301u + 100u + 3u);
    EXPECT_EQ(out.substr(0, 6), "1 000 ");
    ASSERT_EQ(f.Create(std::string(60, '0') + "." + std::string(60, '0'), 4), 1);
    EXPECT_EQ(f.FormatValue(4, &huge, out, false), 1);
    // Infinities and NaN need only be accepted without failing, in the plain and in the
    // sexagesimal path; their text is left open.
    for (double odd : {INFINITY, -INFINITY, NAN}) {
        EXPECT_EQ(f.FormatValue(4, &odd, out, false), 1);
        XFormat s;
        s.Create("hh mm ss", 4);
        EXPECT_EQ(s.FormatValue(4, &odd, out, false), 1);
    }
}

TEST_F(FormatTest, ValuesOfEveryNumericType) {
    XFormat f;
    // One holder created for type 1 serves types 1 to 4, because FormatValue is told the type of
    // the value again at each call.
    ASSERT_EQ(f.Create("0,0", 1), 1);
    const std::int16_t s = -12;
    const std::int32_t l = 70000;
    // 2.75 and 3.75 are exact in binary, so the expected 2,8 and 3,8 show how a real tie is
    // rounded.
    const float fl = 2.75f;
    const double d = 3.75;
    std::string out;
    EXPECT_EQ(f.FormatValue(1, &s, out, false), 1);
    EXPECT_EQ(out, "-12,0");
    EXPECT_EQ(f.FormatValue(2, &l, out, false), 1);
    EXPECT_EQ(out, "70000,0");
    EXPECT_EQ(f.FormatValue(3, &fl, out, false), 1);
    EXPECT_EQ(out, "2,8");
    EXPECT_EQ(f.FormatValue(4, &d, out, false), 1);
    EXPECT_EQ(out, "3,8");
    // The code alone decides: type 8 is refused although the pointer leads to a good double.
    EXPECT_EQ(f.FormatValue(8, &d, out, false), 0);
}

TEST_F(FormatTest, DefinitionsWrittenBack) {
    struct Case {
        const char* definition;
        // The normal form writes a decimal point, gives colour words their usual capital and
        // groups digits by three from the right: the five places of "# ###0" become "## ##0".
        // "Standard" stays a name and is not replaced by its stored definition.
        const char* normal;
    } cases[] = {
        {"0,00", "0.00"},
        {"# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000", "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000"},
        {"# ##0,00_);[Rouge](# ##0,00);", "# ##0.00_);[Rouge](# ##0.00);"},
        {"# ###0", "## ##0"},
        {"0 \"km\"", "0 \"km\""},
        {"<[>=2.5][vert]*-0", "<[>=2.5][Vert]*-0"},
        {"Standard;[Rouge]Standard", "Standard;[Rouge]Standard"},
        {"[=1]\"un\";0", "[=1]\"un\";0"},
    };
    for (const Case& c : cases) {
        FormatNombre f;
        ASSERT_TRUE(f.Parse(c.definition)) << c.definition;
        std::string out;
        ASSERT_TRUE(f.GetDefinition(out));
        EXPECT_EQ(out, c.normal) << c.definition;
        FormatNombre again;
        EXPECT_TRUE(again.Parse(out)) << out;
    }
    // Sexagesimal definitions parse but cannot be written back.
    FormatNombre sexa;
    ASSERT_TRUE(sexa.Parse("hh mm ss"));
    std::string out;
    EXPECT_FALSE(sexa.GetDefinition(out));
}

TEST_F(FormatTest, BitmapFormats) {
    // The first two numbers bound the picture ids, and the value is an offset from the first: 2
    // gives 102. Beyond the bounds the nearer one is used (7 gives 104), unless a third and fourth
    // number name ids for "below" and "above".
    FormatBitmap b;
    ASSERT_TRUE(b.Parse("Bitmap 100,104"));
    EXPECT_EQ(b.PictureId(2), 102);
    EXPECT_EQ(b.PictureId(7), 104);
    EXPECT_EQ(b.PictureId(-1), 100);
    ASSERT_TRUE(b.Parse("bitmap 100,104,90,110"));
    EXPECT_EQ(b.PictureId(-1), 90);
    EXPECT_EQ(b.PictureId(7), 110);
    // The fraction is cut, not rounded: 2.9 counts as 2.
    EXPECT_EQ(b.PictureId(2.9), 102);
    std::string def;
    ASSERT_TRUE(b.GetDefinition(def));
    EXPECT_EQ(def, "Bitmap 100,104,90,110");
    EXPECT_FALSE(b.Parse("Bitmap 100"));
    EXPECT_FALSE(b.Parse("Bitmap"));

    XFormat f;
    ASSERT_EQ(f.Create("BITMAP 1,3", 2), 1);
    const std::int32_t v = 1;
    std::string out;
    // A bitmap format has no text form, so formatting it reports 0 even though it parsed.
    EXPECT_EQ(f.FormatValue(2, &v, out, false), 0);
    // A stored bitmap definition cannot be reached by its name.
    WriteFormat("Feux", "Bitmap 1,3");
    EXPECT_EQ(f.Create("Feux", 2), 0);

    EnsureGuiApp();
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    int asked = 0;
    // The source is shared by all bitmap formats and this one captures locals by reference, so it
    // has to be cleared before they go out of scope.
    FormatBitmap::SetPictureSource([&](int id) {
        asked = id;
        return picture;
    });
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        EXPECT_EQ(XFormat::DrawValue(p, 2, &v, "Bitmap 1,3", QRect(0, 0, 20, 10)), 1);
        const std::int32_t below = -5;
        XFormat neg;
        neg.Create("Bitmap 0,3", 2);
        EXPECT_EQ(neg.Draw(p, 2, &below, QRect(0, 0, 20, 10)), 0); // id 0 draws nothing
    }
    FormatBitmap::SetPictureSource(nullptr);
    // Value 1 in "Bitmap 1,3" asks for 1 + 1 = 2. That it is still 2 also shows that the later
    // draw with id 0 never reached the source.
    EXPECT_EQ(asked, 2);
    // The 4 by 4 picture is centred in the 20 by 10 cell: columns 8 to 11 and rows 3 to 6 are
    // green, and columns 7 and 12 stay white.
    EXPECT_EQ(image.pixelColor(8, 3), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(11, 6), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(7, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 3), QColor(Qt::white));
}

namespace {

// The white ground and black pen are what InkOf relies on: any pixel that is not white was drawn
// by the callback.
QImage Paint(const std::function<void(QPainter&)>& draw, int width = 200, int height = 20) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    draw(p);
    return image;
}

// Leftmost and rightmost columns holding a pixel that is not white, and
// whether a pixel of the colour is among them.
struct Ink {
    // -1 means that no ink was found.
    int left = -1, right = -1;
    bool red = false;
};

Ink InkOf(const QImage& image) {
    Ink ink;
    // Columns are visited from left to right, so the first hit sets left and the latest one sets
    // right.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::white)) continue;
            if (ink.left < 0) ink.left = x;
            ink.right = x;
            // The limits leave room for blending at glyph edges, so a near-red pixel is enough.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ink.red = true;
        }
    }
    return ink;
}

} // namespace

TEST_F(FormatTest, DrawingFormattedValues) {
    EnsureGuiApp();
    const QRect cell(0, 0, 200, 20);
    const double minus2 = -2, plus2 = 2;
    // Numbers are right aligned; the negative Coordonnees value is red.
    const Ink negative =
        InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &minus2, "Coordonnees", cell); }));
    EXPECT_TRUE(negative.red);
    // Ink confined to the right half, and reaching almost to the edge, shows right alignment
    // without depending on the font's exact widths.
    EXPECT_GT(negative.left, 100);
    EXPECT_GE(negative.right, 190);
    const Ink positive =
        InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &plus2, "Coordonnees", cell); }));
    EXPECT_FALSE(positive.red);
    // Left alignment starts at the left edge.
    const Ink left = InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &plus2, "<0", cell); }));
    EXPECT_LT(left.left, 5);
    // A fill marker covers the free width.
    const Ink filled = InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &plus2, "*-0", cell); }));
    EXPECT_LT(filled.left, 15);
    // The cell is 3 pixels wide inside a 200 pixel image, so any text or fill that ran over would
    // mark columns beyond 2.
    const Ink narrow =
        InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &plus2, "*-0", QRect(0, 0, 3, 20)); }, 200));
    EXPECT_LE(narrow.right, 2);
    // A definition that does not parse draws with "Standard".
    const std::string tooLong(128, '0');
    const QImage fallback =
        Paint([&](QPainter& p) { EXPECT_EQ(XFormat::DrawValue(p, 4, &plus2, tooLong, cell), 1); });
    const QImage standard = Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &plus2, "Standard", cell); });
    // The two images are compared pixel by pixel, so the fallback must match in place and colour
    // as well as in text.
    EXPECT_EQ(fallback, standard);
    // A blank marker leaves the width of ")" so positives line up with negatives.
    const double pos = 1234.5, neg = -1234.5;
    const Ink a = InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &pos, "Comptable", cell); }));
    const Ink b = InkOf(Paint([&](QPainter& p) { XFormat::DrawValue(p, 4, &neg, "Comptable", cell); }));
    // "Comptable" ends positives with a blank of ")" and negatives with the bracket itself, so the
    // last ink of the positive value stops short of the other.
    EXPECT_LT(a.right, b.right - 1);
    // A holder that was never given a definition draws nothing and returns 0.
    XFormat empty;
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter p(&image);
    EXPECT_EQ(empty.Draw(p, 4, &pos, cell), 0);
}

namespace {

// The inflated streams of a PDF.
std::vector<QByteArray> PdfStreams(const QByteArray& pdf) {
    std::vector<QByteArray> out;
    for (int at = pdf.indexOf(">>\nstream\n"); at >= 0; at = pdf.indexOf(">>\nstream\n", at + 1)) {
        // The searched text is 10 bytes long, so the data starts at at + 10.
        const int begin = at + 10, end = pdf.indexOf("endstream", begin);
        if (end < 0) break;
        // The nearest "<<" before the stream opens its dictionary; streams that it does not mark
        // as Flate are skipped, since they cannot be inflated.
        const int dictionary = pdf.lastIndexOf("<<", at);
        if (pdf.mid(dictionary, at - dictionary).contains("/FlateDecode"))
            // qUncompress wants the size first; it grows from a hint of 1.
            out.push_back(qUncompress(QByteArray("\0\0\0\1", 4) + pdf.mid(begin, end - begin)));
    }
    return out;
}

// The text operations (glyph and place) of every page stream of a PDF drawn
// by paint: what a reader shows of the texts, without the painter's state.
std::vector<std::string> PdfTextOperations(const std::function<void(QPainter&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the PDF; read
        // earlier, the buffer would be unfinished.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        QPainter p(&writer);
        p.scale(1.2, 1.2);
        paint(p);
    }
    const QByteArray pdf = buffer.data();
    std::vector<std::string> out;
    // In PDF page content "Tj" shows a string and "Tf" selects a font, so these lines carry the
    // glyphs and fonts without the graphics state around them.
    for (const QByteArray& inflated : PdfStreams(pdf))
        for (const QByteArray& line : inflated.split('\n'))
            if (line.endsWith(" Tj") || line.endsWith(" Tf")) out.push_back(line.toStdString());
    return out;
}

// Counts "W* n", the PDF operators that set a clip path without painting it, so the result is the
// number of clips the drawing put in place.
int Clips(const std::function<void(QPainter&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        paint(p);
    }
    const QByteArray pdf = buffer.data();
    int clips = 0;
    for (const QByteArray& inflated : PdfStreams(pdf))
        clips += inflated.count("W* n");
    return clips;
}

} // namespace

// On a PDF page a formatted text puts down the glyphs the painter's own
// text output puts down, at the same places, cell after cell: its widths
// and glyphs are kept from one cell to the next, not measured again.
TEST(FormattedTextOnPdf, WritesThePaintersOwnGlyphsAtItsPlaces) {
    EnsureGuiApp();
    struct Case {
        std::string text;
        QRect cell;
        bool left;
        bool underline;
    };
    const std::string blank = std::string(1, kBlankMarker);
    const std::vector<Case> cases = {
        {"1234,567", {2200, 100, 1000, 200}, false, false},
        {"borne retrouvée au pied du mur mitoyen", {6400, 400, 1400, 200}, true, false},
        {"AVATAR Wa To", {0, 700, 3000, 200}, true, false}, // kerned pairs
        {"99,500", {3200, 1000, 1000, 200}, false, false},
        {"PT12  ", {1000, 1300, 1200, 200}, false, false}, // trailing blanks
        {"1234" + blank + ")", {2200, 1600, 1000, 200}, false, false},
        {"souligné", {0, 1900, 2000, 200}, true, true},      // the painter's decoration
        {"1234,567", {2200, 2200, 1000, 200}, false, false}, // the same text again
    };
    const auto fontOf = [](bool underline) {
        QFont f("Arial");
        f.setPixelSize(140);
        f.setUnderline(underline);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const auto drawn = PdfTextOperations([&](QPainter& p) {
        // The second round repeats texts already measured, so a kept width or glyph that was wrong
        // would show up here.
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                p.setFont(fontOf(c.underline));
                DrawFormattedText(p, c.cell, c.text, 0, c.left, nullptr);
            }
    });
    const auto expected = PdfTextOperations([&](QPainter& p) {
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                p.setFont(fontOf(c.underline));
                const QFontMetrics fm = p.fontMetrics();
                std::string text = c.text;
                std::string tail;
                // The text behind the blank marker counts towards the width but is not drawn:
                // "1234" is placed as if "1234)" stood there. This handles one marker, which is as
                // many as a case holds.
                if (const auto b = text.find(kBlankMarker); b != std::string::npos) {
                    tail = text.substr(b + 1);
                    text.erase(b);
                }
                const QString shown = QString::fromStdString(text);
                const int width = fm.horizontalAdvance(QString::fromStdString(text + tail));
                // QRect::right() is the last column inside the cell, one less than left plus
                // width. For left 2200 and width 1000 it is 3199, so 1 is added to reach the true
                // edge at 3200.
                const int x = c.left ? c.cell.left() : c.cell.right() + 1 - width;
                // Centres the line with a single division: top 100, height 200 and a font height
                // of 160 would give (200 + 200 - 160) / 2 = 120. drawText wants the baseline,
                // hence the ascent added below.
                const int top = (2 * c.cell.top() + c.cell.height() - fm.height()) / 2;
                p.drawText(QPoint(x, top + fm.ascent()), shown);
            }
    });
    // Two empty lists would compare equal, so this makes sure that text operations were found at
    // all.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(drawn, expected);

    // Clipped only where the ink leaves the cell.
    QFont font = fontOf(false);
    font.setPixelSize(12);
    EXPECT_EQ(Clips([&](QPainter& p) {
                  p.setFont(font);
                  DrawFormattedText(p, QRect(10, 10, 200, 16), "1234,56", 0, true, nullptr);
                  DrawFormattedText(p, QRect(10, 30, 200, 16), "Wa", 0, true, nullptr);
              }),
              0);
    // Both texts are wider than their 20 pixel cells, one left and one right aligned, and each
    // must add exactly one clip.
    EXPECT_EQ(Clips([&](QPainter& p) {
                  p.setFont(font);
                  DrawFormattedText(p, QRect(10, 10, 20, 16), "borne retrouvée", 0, true, nullptr);
                  DrawFormattedText(p, QRect(10, 30, 20, 16), "12345678", 0, false, nullptr);
              }),
              2);
}

TEST_F(FormatTest, StoreKeepsTheBuiltIns) {
    ASSERT_EQ(GetFormatCount(), 7u);
    std::string def;
    EXPECT_TRUE(GetFormatDefinition("standardnombre", def));
    EXPECT_EQ(def, "0,00");
    std::set<std::string> names;
    // GetFormatName returns false past the last index, which ends the loop.
    for (size_t i = 0; GetFormatName(i, def); ++i)
        names.insert(def);
    EXPECT_EQ(names, (std::set<std::string>{"StandardNombre", "StandardDate", "StandardHeure", "Comptable",
                                            "Financier", "Coordonnees", "HP"}));

    DeleteFormat("HP");
    WriteFormat("StandardDate", "jj mmmm aaaa");
    EXPECT_EQ(GetFormatCount(), 6u);
    // Creating the built-ins again adds the missing "HP" but keeps the changed "StandardDate", so
    // a user's own definition survives.
    CreateBuiltInFormats(false);
    EXPECT_EQ(GetFormatCount(), 7u);
    EXPECT_TRUE(GetFormatDefinition("HP", def));
    EXPECT_TRUE(GetFormatDefinition("StandardDate", def));
    EXPECT_EQ(def, "jj mmmm aaaa");

    // A key without a definition is not listed.
    WriteKeyString(".\\Formats\\Vide\\Autre", "x");
    LoadFormats();
    EXPECT_FALSE(GetFormatDefinition("Vide", def));
    EXPECT_EQ(GetFormatCount(), 7u);
}

TEST_F(FormatTest, LongNameStopsLoading) {
    // The store lists keys by name: the long name comes first and ends the list.
    WriteKeyString(".\\Formats\\" + std::string(20, 'A') + "\\", "0");
    LoadFormats();
    std::string def;
    EXPECT_EQ(GetFormatCount(), 0u);
    // Once the long name is gone all seven formats load again, so the failed load emptied the list
    // in memory but not what was stored.
    DeleteKeyPath(".\\Formats\\" + std::string(20, 'A'));
    LoadFormats();
    EXPECT_EQ(GetFormatCount(), 7u);
    // 19 characters is the longest name accepted. It is then looked up in lower case, as names
    // ignore case.
    WriteKeyString(".\\Formats\\" + std::string(19, 'Z') + "\\", "0");
    LoadFormats();
    EXPECT_TRUE(GetFormatDefinition(std::string(19, 'z'), def));
}

TEST_F(FormatTest, LocaleCharacters) {
    CreateBuiltInFormats(true);
    // With the flag set the decimal character is a point; the fixture's own call passes false.
    EXPECT_EQ(FormatLocale().decimal, ".");
    EXPECT_EQ(FormatLocale().plus, "+");
    EXPECT_EQ(FormatLocale().minus, "-");
    EXPECT_FALSE(FormatLocale().thousands.empty());
    EXPECT_FALSE(FormatLocale().date.empty());
    EXPECT_LE(FormatLocale().time.size(), 3u);
    // The option decides by default.
    WriteKeyString(".\\Initialisation\\Dessin\\UsedPointAsDecimalSeparator", "1");
    CreateBuiltInFormats();
    EXPECT_EQ(FormatLocale().decimal, ".");
    // The definition may still be written with a comma; the locale decides which character is
    // printed.
    EXPECT_EQ(Number("0,00", 1.5).text, "1.50");
}

TEST(ColourNamesTest, NamesAndWords) {
    LoadColourNames();
    EXPECT_EQ(GetColourName(13), "Rose");
    EXPECT_EQ(GetColourName(1), "Rouge foncé");
    // Names run from 0 to 15; beyond that the result is empty.
    EXPECT_EQ(GetColourName(16), "");
    // Two numberings are in use: Magenta is word 6 counted from 1, as in formats, and word 5
    // counted from 0. A number past the end, such as 8 below, falls back to Noir.
    EXPECT_EQ(FormatColourWord(6), "Magenta");
    EXPECT_EQ(GetColourWord(5), "Magenta");
    EXPECT_EQ(GetColourWord(0), "Noir");
    EXPECT_EQ(GetColourWord(8), "Noir");
    size_t length = 0;
    // A word matches at the start of the text and without regard to case: "bleuet" finds Bleu with
    // length 4. Result 0 means no match, which is why format colours count from 1.
    EXPECT_EQ(FindColourWord("bleuet", length), 4u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(FindColourWord("Orange", length), 0u);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(kStandardColours[9], 0x0000FFu);
}

TEST(ColourNamesTest, TranslatedNamesAndWords) {
    kst::test::TempDir dir;
    {
        // The block closes the file, so its lines are written out before the table is loaded.
        std::ofstream out(dir / kTranslationFileName);
        out << "54490\tFuchsia\n54486\tRed\n";
    }
    ASSERT_TRUE(LoadTranslationTable(dir / kTranslationFileName));
    // Names are taken from the table when they are loaded, so this call has to follow every change
    // of the table.
    LoadColourNames();
    EXPECT_EQ(GetColourName(13), "Fuchsia");
    FormatNombre f;
    EXPECT_TRUE(f.Parse("[Red]0"));
    // A translated word takes the place of the French one in definitions; the old word no longer
    // parses.
    EXPECT_FALSE(f.Parse("[Rouge]0"));
    // Unloading alone would leave the translated names in place for later tests, so they are
    // loaded once more.
    UnloadTranslationTable();
    LoadColourNames();
    EXPECT_EQ(GetColourName(13), "Rose");
    EXPECT_TRUE(f.Parse("[Rouge]0"));
}
