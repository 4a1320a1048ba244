// How the profiles start with the game: linked to the frame's texts, pointer and messages,
// then loaded from the data folder.
#pragma once

// The start action of SYS_USER_PROFILES.
void StartUserProfiles();
// Shows what the profiles had to say before the window was open (call once it is).
void TellEarlyProfileNotices();
// Empties the profile list and unhooks the profiles from the frame again, so a later user
// of the profiles (a test, a benchmark) does not call into a frame that is gone.
void StopUserProfiles();
// The file of the current profile's language: LAN_GERMAN picks German, anything else English.
const char* ProfileLanguageFile(int lanId);
