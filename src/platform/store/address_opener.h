#pragma once
// Opening an address with the system: a web page in the browser, a store
// page in the device's app store. The platform installs one opener as an
// engine system (`engine.findSystem<AddressOpener>()`); headless runs and
// tests install the recording one, which only remembers what was asked.
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"

namespace st {

class Engine;

class AddressOpener : public EngineSystem {
public:
    // Hands the address to the system; what happens next is the system's.
    virtual void open(const std::string& address) = 0;
};

class RecordingAddressOpener : public AddressOpener {
public:
    void open(const std::string& address) override { opened_.push_back(address); }
    // Every address asked for, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// Opens `address` through the engine's opener. An empty address (a link the
// build leaves unset) or an engine without an opener writes one log line
// naming `what` and opens nothing; otherwise the log says what was opened.
// True when the address was handed over.
bool openAddress(Engine& engine, const std::string& address, const std::string& what);

}  // namespace st
