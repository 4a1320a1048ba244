// How each subsystem starts when a scene first needs it (TUtilApplication::Requires).
#pragma once

// Registers the start action of every subsystem the game has. Called once by the entry
// point before anything asks for a subsystem.
void RegisterStartActions();
