#pragma once
// Reads a level's data file (JSON) into a LevelLayout. Every field is
// checked: a missing file, bad JSON, a missing or misspelt field, a value of
// the wrong kind or out of range, or a car on a road that does not exist is
// refused with one message naming the file and the field, for example
// "hra_3.json: houses[4].size: expected 3 numbers".
#include <filesystem>
#include <stdexcept>
#include <string>

#include "content/level_layout.h"

namespace st {

class LevelFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

LevelLayout readLevelFile(const std::filesystem::path& file);
// The same from text; `fileName` only names it in messages.
LevelLayout parseLevel(const std::string& text, const std::string& fileName);

// The names the files use for the styles and kinds, for messages and tools.
const char* toString(HouseStyle s);
const char* toString(CarModel m);
const char* toString(TreeKind k);
const char* toString(PropKind k);
const char* toString(GroundLook g);

}  // namespace st
