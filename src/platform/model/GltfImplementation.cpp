// The glTF reader's implementation, compiled once. Images are never decoded
// (the game's looks are procedural) and nothing is read from outside the
// bytes handed in: no file system, no external buffers.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
// (Its writer needs <fstream> even without file-system callbacks.)
// clang-format off
#include <fstream>
#include <tiny_gltf.h>
// clang-format on
