// CCorvaneDeformer: the deformer record; its object creates it and deletes it.
#include "engine3d/corvane/CCorvaneDeformer.h"

CCorvaneDeformer::~CCorvaneDeformer() = default;
