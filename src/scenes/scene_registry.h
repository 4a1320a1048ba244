// Every screen of the game, registered with the application under its name.
#pragma once

struct TCommandLine;

// Adds every scene the game has; the command line may pick where the game starts.
void RegisterScenes(const TCommandLine& options);
