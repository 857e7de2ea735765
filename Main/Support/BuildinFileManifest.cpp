/*
 * Ties the record type and its one field to their text names.
 */
#include "Main/Support/BuildinFileManifest.h"

void BuildinFileManifest::Register(engine::RecordRegistry& records) {
    records.add<BuildinFileManifest>("BuildinFileManifest")
        .field("BuildinFiles", &BuildinFileManifest::BuildinFiles);
}
