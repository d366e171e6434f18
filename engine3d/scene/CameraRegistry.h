// CameraRegistry: the camera registry (every camera whose frame is in the scene, ordered by camera
// id) and the current camera index, the ordinal of the camera the game renders through, steers
// and listens from. Global state: the registry and the index (process-wide, main thread only).
#pragma once

class CCamera;

// Joins under the camera's object id, or the next automatic key when it has none (automatic keys
// come before every id); false when that key is taken or the camera is null.
bool RegisterCamera(CCamera* camera);
// Removes every entry holding the camera; true when one was.
bool UnregisterCamera(CCamera* camera);
// Empties the registry and restarts the automatic keys.
void ClearCameraRegistry();
// The camera at ordinal index in key order; null outside 0 .. count - 1.
CCamera* GetCameraByIndex(int index);
int GetCameraCount();
// Makes the camera current: false for null or a camera that is not registered.
bool SetCurrentCamera(CCamera* camera);
// The current camera index: an ordinal, so registering or unregistering cameras can make it name
// another camera. 0 at start and whenever a camera is constructed.
int GetCurrentCameraIndex();
void SetCurrentCameraIndex(int index);
// GetCameraByIndex(GetCurrentCameraIndex()).
CCamera* GetCurrentCamera();
// Gives every engine-side camera of the registry the viewport origin (x, y) and size.
void SetCameraViewports(float x, float y, float width, float height);
