#pragma once
// Moves a store file that cannot be used out of the way, together with its
// -wal, -shm and -journal companions so the set stays readable for a look later.
#include <string>

namespace st {

// Renames `path` to `path.corrupt-YYYYMMDD-HHMMSS` (with a -2, -3 ... suffix when
// taken) and returns the new name; returns "" and fills `error` when it could not,
// in which case nothing was moved.
std::string moveStoreAside(const std::string& path, std::string& error);

}  // namespace st
