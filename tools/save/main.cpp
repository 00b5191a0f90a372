// vexmoor-save: the command-line front of SaveTool.
#include <iostream>

#include "SaveTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vex::savetool::Run(args, std::cout, std::cerr);
}
