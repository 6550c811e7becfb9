#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace baker {

// A joint of the rig, where it sits on the doll canvas (pixels, y down).
struct RigBone {
  std::string name;
  std::string parent;  // empty for the root
  double x = 0;
  double y = 0;
};

// One slot, in draw order: the piece `piece` of items of `category` shows there.
struct RigSlot {
  std::string name;
  std::string bone;
  int category = 0;
  std::string piece;
  bool main = false;    // drawing outside every piece group of an item goes here
  std::string colour;   // "body", "hair_f", "hair_b" or empty
  // A second place in the draw order for a piece that has a slot already (a raised hand in
  // front of the head): empty in the setup pose, shown by the animations that need it.
  bool hidden = false;
};

// One part of a split doll (parts.tsv): a rig of its own, with every bone and the slots of
// its categories only, loaded when one of them is worn.
struct RigPart {
  std::string name;
  std::vector<int> categories;
};

// The design-time sources of one rig (content/rig/<name>/): its frame (rig.tsv), bones
// (bones.tsv), slots back to front (slots.tsv), the parts a split doll is made of, back to
// front (parts.tsv, optional) and animations (animations/<name>.json, in the rig format's
// animation form).
struct RigSource {
  std::filesystem::path folder;
  std::string name = "doll";
  double canvasWidth = 720;
  double canvasHeight = 1200;
  double originX = 360;  // the rig's (0, 0) on the canvas: the ground between the feet
  double originY = 1170;
  double pixelsPerUnit = 100;
  std::string idle = "idle";
  double mix = 0.2;
  std::vector<RigBone> bones;
  std::vector<RigSlot> slots;
  std::vector<RigPart> parts;
  std::map<std::string, std::filesystem::path> animations;  // name to source file

  const RigBone* FindBone(const std::string& name) const;
  // The slots that show pieces of a category in the setup pose, back to front.
  std::vector<const RigSlot*> SlotsOf(int category) const;
  // The hidden slots that show the same piece as `slot`.
  std::vector<const RigSlot*> TwinsOf(const RigSlot& slot) const;
  // The part that holds a category; null when none does.
  const RigPart* PartOf(int category) const;
  // Rig units from canvas pixels (x right, y up, about the origin).
  double RigX(double canvasX) const { return canvasX - originX; }
  double RigY(double canvasY) const { return originY - canvasY; }
};

// Reads a rig's sources. Rows that name an unknown bone, parent, category or a taken name
// are left out with a warning naming file and line; nullopt (with an error) when a table
// cannot be read or the rig has no bones. Parts that would draw a split doll differently
// from the whole rig (a slot in no part, a part whose slots are not one run of the draw
// order after the part before it) or that part categories the outfit rules change together
// are warnings.
std::optional<RigSource> LoadRigSource(const std::filesystem::path& folder);

}  // namespace baker
