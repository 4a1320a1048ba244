// Turning one manifest line into its picture.
#pragma once

#include <string>

#include "manifest.h"
#include "platform/image.h"

// Renders the picture of `entry` from its sources under `artDir`; throws
// std::runtime_error on a missing source or unknown recipe.
TPixmap MakePicture(const TArtEntry& entry, const std::string& artDir);

// The animations (animations.cpp): each returns the whole strip of the entry.
TPixmap MakeCaptain(const TArtEntry& entry, const std::string& source);
TPixmap MakeMonkey(const TArtEntry& entry, const std::string& source);
TPixmap MakeCoin(const TArtEntry& entry, const std::string& source);
TPixmap MakeTransporter(const TArtEntry& entry, const std::string& source);
TPixmap MakeSparks(const TArtEntry& entry, const std::string& source);
TPixmap MakeExplosion(const TArtEntry& entry, const std::string& source);
TPixmap MakeArrows(const TArtEntry& entry, const std::string& source);
TPixmap MakeWedge(const TArtEntry& entry, const std::string& source);

// Lays frames out as the manifest says: left to right, wrapping at the picture's width.
void PlaceFrame(TPixmap& strip, const TArtEntry& entry, int frame, const TPixmap& picture);
int ArgAsInt(const TArtEntry& entry, size_t index);
