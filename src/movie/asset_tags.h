#pragma once
// Tags of the extended mode (-x) that list named characters, scenes and frame
// labels: ExportAssets, ImportAssets, ImportAssets2, SymbolClass and
// DefineSceneAndFrameLabelData. Each entry is a child element.

#include "run_context.h"

namespace corvanta {

void WriteExportAssets(RunContext& cx, const TagHeader& tag);
// ImportAssets (version 1) and ImportAssets2 (version 2: two reserved bytes after the URL).
void WriteImportAssets(RunContext& cx, const TagHeader& tag);
void WriteSymbolClass(RunContext& cx, const TagHeader& tag);
void WriteDefineSceneAndFrameLabelData(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
