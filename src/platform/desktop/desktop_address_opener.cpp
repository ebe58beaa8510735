/*
 * Maps the address to its web form before handing it to SDL; a failure is only logged, so callers
 * get no result.
 */
#include "platform/desktop/desktop_address_opener.h"

#include <SDL2/SDL.h>

#include "platform/engine/log.h"
#include "platform/store/web_address.h"

namespace st {

void DesktopAddressOpener::open(const std::string& address) {
    const std::string web = webAddressFor(address);
    if (SDL_OpenURL(web.c_str()) != 0) log_.warning("cannot open " + web + ": " + SDL_GetError());
}

}  // namespace st
