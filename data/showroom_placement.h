#pragma once

#include <string>

#include "engine/core/math.h"

class CharacterData;

// Where one doll stands on the showroom or studio stage.
class ShowroomCharacterData {
 public:
  // A saved doll's id, or "f_<friend id>" for a friend's doll.
  std::string characterDataId;
  float position_x = 0.f;
  float position_y = 1.f;
  float rotation = 0.f;  // degrees about the screen axis
  float scale = 1.f;
  int flip = 1;  // +1 as drawn, -1 mirrored
  int order_in_layer = 0;  // 0 is the back; the record's index after every renumbering

  ShowroomCharacterData() = default;
  explicit ShowroomCharacterData(std::string id) : characterDataId(std::move(id)) {}

  void SetPosition(float x, float y) {
    position_x = x;
    position_y = y;
  }
  // z puts later layers nearer the camera.
  engine::Vector3 GetPosition() const { return {position_x, position_y, order_in_layer * -0.01f}; }
  bool UseFriendData() const { return characterDataId.find('f') != std::string::npos; }
  // The doll this placement shows; null (logged) when it is gone or the friend is unknown.
  CharacterData* GetCharacterData() const;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("characterDataId", self.characterDataId);
    visit("position_x", self.position_x);
    visit("position_y", self.position_y);
    visit("rotation", self.rotation);
    visit("scale", self.scale);
    visit("flip", self.flip);
    visit("order_in_layer", self.order_in_layer);
  }
};

// Where one room item stands in a room.
class ShowroomDecorationData {
 public:
  int item_id = 0;
  float position_x = 0.f;
  float position_y = 0.f;
  float rotation = 0.f;
  float scale = 1.f;
  int flip = 1;
  int order_in_layer = 0;

  ShowroomDecorationData() = default;
  explicit ShowroomDecorationData(int itemId) : item_id(itemId) {}

  void SetPosition(float x, float y) {
    position_x = x;
    position_y = y;
  }
  // Every decoration stands behind every doll.
  engine::Vector3 GetPosition() const { return {position_x, position_y, 10.f + order_in_layer * -0.01f}; }
  void CopyValue(const ShowroomDecorationData& origin) { *this = origin; }

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("item_id", self.item_id);
    visit("position_x", self.position_x);
    visit("position_y", self.position_y);
    visit("rotation", self.rotation);
    visit("scale", self.scale);
    visit("flip", self.flip);
    visit("order_in_layer", self.order_in_layer);
  }
};
