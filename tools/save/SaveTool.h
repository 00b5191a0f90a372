// vexmoor-save: inspect and repair save files for players and support.
//   new FILE               write a default document
//   decode FILE            print the document's JSON text
//   encode JSON_FILE FILE  write the stored form of a JSON document
//   verify FILE            recompute the tamper code and compare it
// The same settings as the game apply (VEXMOOR_<NAME>, --set NAME=VALUE).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vex::savetool {

// Runs the tool with the arguments after the program name; returns the exit
// code (0 success, 1 bad input or failure, 2 verify found a different code).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vex::savetool
