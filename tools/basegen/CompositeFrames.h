// CompositeFrames: the generator's building blocks for composite scenes: frames of the factory's
// making, textures given to their objects' graphics, and the scene saved and cleared.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/math/CVect3.h"

class CObjQRN;
class CRepere;

namespace basegen {

// A new frame of the factory's making, named, under parent and at the world position; the parent
// holds it. Null when the factory makes none.
CRepere* AddFrame(CRepere& parent, const char* name, const framework::CVect3& position);

// Turns the frame to look along the direction (world axes, not vertical), its up perpendicular to
// it in its vertical plane, as a camera's LookAt does: a frame keeps the axes it is given, and a
// camera on a frame whose up leans on its direction draws a sheared picture.
void Aim(CRepere& frame, const framework::CVect3& direction);

// Every part of the object's graphics gets the texture of that name, loaded into the global
// texture list (which holds it, and which the scene lists); with a part name, only the parts that
// draw the model's object of that name (the others keep their model's look).
void Texture(CObjQRN& object, const char* name, std::string_view onlyPart = {});

// Frames and objects for one composite; false when a frame could not be made.
using Filler = std::function<bool(CRepere& root)>;

// A scene named after the composite, filled, saved into the open base's composite/ folder and
// cleared (its frames and objects go, the textures only they held too). The object factory must
// be installed. False with the reason in error (what fill put there, when anything).
bool SaveComposite(const char* name, const Filler& fill, std::string* error);

}  // namespace basegen
