// Builds a report model file from its text form: the default models that
// come with the program are made this way at build time.
#include "reports/engine/XReportModelText.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " source.txt model\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    XReportModel model;
    std::string error;
    if (!CompileReportModel(text.str(), model, error)) {
        std::cerr << argv[1] << ": " << error << '\n';
        return 1;
    }
    if (!model.Save(argv[2], error)) {
        std::cerr << error << '\n';
        return 1;
    }
    return 0;
}
