// The entry point every fuzz target defines. Built with clang's libFuzzer it
// is driven by the fuzzer; otherwise ReplayMain.cpp feeds it the kept inputs
// under tests/fuzz/<target>/ (the regression corpus) once each.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
