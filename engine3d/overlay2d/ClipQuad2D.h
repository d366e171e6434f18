// ClipQuad2D: cutting a screen rectangle and its texture coordinates to the render device's
// screen, as the HUD and the overlays do before drawing a quad that may lie partly off screen.
#pragma once

class CRenderVirtual;
struct CVertex2D;

// quad: two corners, top-left then bottom-right (x, y in device pixels; u, v). False when quad is
// null or wholly off the screen (its left beyond the width, its top beyond the height, its right
// or bottom below 0). Otherwise an edge past the screen moves onto it and its texture coordinate
// moves in proportion (a right or bottom edge from the already cut left or top), and true.
bool ClipQuad2D(const CRenderVirtual& device, CVertex2D* quad);
