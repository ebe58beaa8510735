#pragma once
// The main menu's start-up check of the stored keys: fills in what a first
// run lacks and sets the language.
namespace st {

class PreferenceStore;

void initialiseFirstRun(PreferenceStore& prefs);

}  // namespace st
