// AttachObject: the one way the generator hangs a new game object on a frame of a scene it builds.
#pragma once

namespace basegen {

// Attaches a new object (count 0) under name to the frame, which takes the reference; the object.
template <class Object, class Frame>
Object* Attach(Object* object, const char* name, Frame* frame) {
  object->AddRef();
  object->Init(name, frame);
  return object;
}

}  // namespace basegen
