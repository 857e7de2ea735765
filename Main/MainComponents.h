// Registers the start-up layer's component types by name, so that content (templates, scenes) can name
// them. Call once per engine, before loading content that uses them.
#pragma once

#include "platform/engine/TypeRegistry.h"

void registerMainComponents(engine::ComponentRegistry& registry);
// Registers the start-up layer's configuration record types by name (AOTAssembliesConfig,
// BuildinFileManifest).
void registerMainRecords(engine::RecordRegistry& registry);
