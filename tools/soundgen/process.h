// Running the Debian renderers: an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Runs the program with its output silenced; throws with the command when it fails.
void RunProgram(const std::vector<std::string>& argv);

// A private scratch folder removed with the object.
class TScratchDir {
  public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    std::string File(const std::string& name) const { return path + "/" + name; }

  private:
    std::string path;
};

}  // namespace soundgen
