#pragma once
// Tables some readers attach to a document: layer filters (each hides a set
// of the 256 layers) and drafts (each shows the entities of its levels that
// lie inside its frames). The document owns them; the view's layer filter
// and draft list dialogs choose the current entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvane/corvane_export.h"

class VcFile;

struct VS_LAYER_FILTER {
    char name[32] = {};
    // Layer n is bit 7 - n % 8 of byte n / 8 (most significant bit first);
    // a set bit hides the layer.
    uint8_t mask[32] = {};
    bool Hides(int layer) const {
        layer &= 0xFF;
        return (mask[layer / 8] >> (7 - layer % 8)) & 1;
    }
};

struct VcLayerFilterTable {
    std::vector<VS_LAYER_FILTER> filters;
    int32_t current = 0;
};

// A draft frame's rectangle: first corner x, y, second corner x, y.
struct VS_DRAFT_FRAME {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct VS_DRAFT {
    std::vector<int32_t> levels; // level numbers
    std::string name;
    std::vector<VS_DRAFT_FRAME> frames; // one per level
};

struct VcDraftTable {
    std::vector<VS_DRAFT> drafts;
    int32_t current = 0;
};

// The document's tables; null when it carries none. Attaching frees the
// table attached before; the document's tables go with it.
CORVANE_EXPORT VcLayerFilterTable* VgLayerFilters(const VcFile* document);
CORVANE_EXPORT VcDraftTable* VgDrafts(const VcFile* document);
CORVANE_EXPORT void VgAttachLayerFilters(VcFile* document,
                                         std::unique_ptr<VcLayerFilterTable> table);
CORVANE_EXPORT void VgAttachDrafts(VcFile* document, std::unique_ptr<VcDraftTable> table);
