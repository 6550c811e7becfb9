#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

struct Catalogue;

// Bakes the doll rig from content/rig/doll and the item drawings under
// content/art/CosmeticsRes into the package: "SpineAssets/Doll/doll.rig.json" (the engine's
// rig format), one picture per item piece under "SpineAssets/Doll/<category path>/<filename>/",
// and "SpineAssets/Doll/doll_setup.json" (colour slots, bone by category, idle and action
// names) for the code that dresses the doll. One skin per doll item of the catalogue: skin
// items by filename (all showing the rig's one body, content/rig/doll/body.svg, which their
// colour tints), every other item as "<category path>/<filename>"; empty-slot items and
// items without a drawing
// get an empty skin so every name resolves. Appends the package paths written to `files`.
// False only when a source cannot be read or an output cannot be written; bad rows and
// drawings are warnings.
bool BakeDollRig(const Catalogue& catalogue, const std::filesystem::path& contentFolder,
                 const std::filesystem::path& packageFolder, std::vector<std::string>& files);

}  // namespace baker
