#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/record_containers.h"
#include "showroom/studio_records.h"

class PoseData;

namespace Quillet_2::Studio {

// The photo studio's store: the scene the studio edits, the album of the last 20 photos,
// and the pose table. Loads itself from "STUDIO_DATA" on first use in a world and writes
// the whole record back after each change.
class UserStudio {
 public:
  static constexpr const char* STUDIO_DATA = "STUDIO_DATA";
  static constexpr const char* STUDIO_FOLDER = "Tessaly-StudioScreenShot";
  static constexpr int kAlbumSize = 20;

  // The stored record.
  class StudioData {
   public:
    int currentStateID = 0;  // the id the next photo gets; only grows
    OrderedMap<StudioStateSnapShot> allStudioStateSnapshot;  // by id as decimal text
    StudioState currentStudioState;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
      visit("currentStateID", self.currentStateID);
      visit("allStudioStateSnapshot", self.allStudioStateSnapshot);
      visit("currentStudioState", self.currentStudioState);
    }
  };

  static OrderedMap<StudioStateSnapShot>& AllStudioStateShapshot();
  static StudioState& CurrentStudioState();
  static int CurrentStudioStateID();
  static int CurrentRoomID();
  static void SetCurrentRoomID(int roomID);  // writes the store

  static void Save();
  // Appends a doll to the scene; does not write.
  static void AddCharacter(StudioCharacterData character);
  // The first doll of the scene with that id, removed, and the store written; none (an error
  // logged) when the scene has none.
  static std::optional<StudioCharacterData> RemoveCharacter(const std::string& charID);
  static void ChangeRoom(int roomID);
  // Null, with an error logged, for an id the album does not hold.
  static StudioStateSnapShot* GetStudioStateSnapShot(int id);
  static StudioStateSnapShot CloneState(const StudioStateSnapShot& origin);
  // The scene as a photo: a working copy of its room, and each doll with a copy of its saved
  // record.
  static StudioStateSnapShot Convert_StudioState_To_StudioStateSnapshot(const StudioState& studioState,
                                                                        const std::string& fileName);
  // Puts the scene into the album as a photo in `fileName`; an album of 20 first drops its
  // oldest photo and the photo's file.
  static void SaveCurrentAndCreateNewState(const std::string& fileName);
  // As the studio opens: dolls the player no longer has leave the scene (friends' stay), a
  // room that is gone becomes none.
  static void RefreshCurrentState();

  // The pose table, action id to record, and lookups over it in table order.
  static const std::vector<std::pair<int, PoseData>>& actionPoseRef();
  static const PoseData* GetPoseDataByName(std::string_view poseName);
  static const PoseData* GetPoseDataByActionRefID(int id);
  static const PoseData* GetPoseDataByID(int id);

  // The studio folder in the data folder: album photos and slide-show frames.
  static std::filesystem::path GetThumbnailFolderStudioState();
  // A photo's file in the studio folder. Names come from saved text, so one that is not a
  // plain file name (a folder, "..", a path) answers none, with a warning.
  static std::optional<std::filesystem::path> PhotoPath(const std::string& fileName);

 private:
  static StudioData& Data();
};

}  // namespace Quillet_2::Studio
