// GlobalTextureList: the list of every loaded texture, which the archive manager's texture loader
// appends to. Global state: the list itself (made on first use, kept for the whole run).
#pragma once

class CNodList;

// The list holds one reference on each texture (a texture is listed once).
CNodList& GlobalTextureList();
// Removes (and so releases) every texture that the list alone holds; what releasing a scene does.
void ReleaseUnheldTextures();
