// AttachObject: the one way the generator hangs a new game object on a frame of a scene it builds,
// and gives a new behaviour to an object.
#pragma once

namespace basegen {

// Attaches a new object (count 0) under name to the frame, which takes the reference; the object.
template <class Object, class Frame>
Object* Attach(Object* object, const char* name, Frame* frame) {
  object->AddRef();
  object->Init(name, frame);
  return object;
}

// Takes a behaviour made here (count 0) into the object's list, after those it has; null (the
// behaviour deleted) when it refuses the object.
template <class Behaviour, class Owner>
Behaviour* Give(Owner& object, Behaviour* behaviour) {
  behaviour->AddRef();
  if (!object.AddBehaviour(behaviour)) {
    behaviour->Release();
    return nullptr;
  }
  return behaviour;
}

}  // namespace basegen
