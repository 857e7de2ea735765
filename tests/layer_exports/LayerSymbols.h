// The symbols the layer probe references: one of each object file of the layer's libraries, named by its
// library and object file. Generated at build time from the libraries themselves.
#pragma once

#include <vector>

struct LayerSymbol {
    const char* source; // "<library>: <object file>"
    void (*address)();
};

const std::vector<LayerSymbol>& layerSymbols();
