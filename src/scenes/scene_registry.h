// Every screen of the game, registered with the application under its name.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TScene;
struct TCommandLine;

// Makes the level editor on the given level-set file. The screens below the editor never
// include it: the entry point, which sees both, hands this in.
using TEditorSceneMaker = std::function<std::unique_ptr<TScene>(const std::string& levelSetFile)>;

// Adds every scene the game has; the command line may pick where the game starts. A designer's
// build passes makeEditor (the editor then opens with F6 or --editor); the game passes none.
void RegisterScenes(const TCommandLine& options, const TEditorSceneMaker& makeEditor = nullptr);
