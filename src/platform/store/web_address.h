#pragma once
// Where a store address leads on a machine without the store's app: the
// store's own web pages. "market://details?id=X" becomes Google Play's page
// of X, "market://search?q=X" its app search, and the Amazon app-store forms
// "amzn://apps/android?p=X" / "?s=X" the Amazon pages. Every other address is
// kept as it is. Characters a web address may not carry (spaces, quotes,
// bytes past ASCII) are percent-encoded in the translated query.
#include <string>

namespace st {

std::string webAddressFor(const std::string& address);

}  // namespace st
