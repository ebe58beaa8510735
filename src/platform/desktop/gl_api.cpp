/*
 * Fills each GlApi pointer by name through SDL, stopping at the first one not found; a context
 * must be current.
 */
#include "platform/desktop/gl_api.h"

#include <SDL2/SDL_video.h>

namespace st {

bool GlApi::load(std::string& missing) {
// For Clear this looks up glClear and casts the result to the member's type.
#define ST_GL_LOAD(type, name)                                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
    if (!name) {                                                                   \
        missing = "gl" #name;                                                      \
        return false;                                                              \
    }
    ST_GL_FUNCTIONS(ST_GL_LOAD)
#undef ST_GL_LOAD
    return true;
}

}  // namespace st
