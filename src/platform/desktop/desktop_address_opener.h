#pragma once
// Opens addresses with the desktop's browser. A desktop has no app store, so
// store addresses go to the store's web pages (see web_address.h).
#include <string>

#include "platform/store/address_opener.h"

namespace st {

class Log;

class DesktopAddressOpener : public AddressOpener {
public:
    explicit DesktopAddressOpener(Log& log) : log_(log) {}
    void open(const std::string& address) override;

private:
    Log& log_;
};

}  // namespace st
