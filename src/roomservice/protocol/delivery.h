#pragma once
namespace st {

// Operations, calls and properties go reliable and ordered; state streams go
// unreliable and sequenced, never larger than one datagram.
enum class Delivery { Reliable, Unreliable };

}  // namespace st
