/*
 * Resolves a placement's id to a doll: an id containing 'f' is parsed for a friend number, and
 * other ids are looked up whole.
 */
#include "data/showroom_placement.h"

#include <charconv>

#include "data/user.h"
#include "engine/core/debug.h"

CharacterData* ShowroomCharacterData::GetCharacterData() const {
  if (!UseFriendData()) return User::GetCharacter(characterDataId);
  size_t underscore = characterDataId.find('_');
  if (underscore == std::string::npos) {
    engine::Debug::LogError("Friend doll id " + characterDataId + " has no friend number");
    return nullptr;
  }
  size_t end = characterDataId.find('_', underscore + 1);
  std::string_view piece(characterDataId);
  // For "f_12_3" the underscores are at 1 and 4, giving "12"; without a second underscore the rest
  // of the id is taken.
  piece = piece.substr(underscore + 1, end == std::string::npos ? std::string_view::npos : end - underscore - 1);
  int friendId = 0;
  auto [last, error] = std::from_chars(piece.data(), piece.data() + piece.size(), friendId);
  // from_chars stops at a non-digit without an error, so "12a" is caught by the end comparison.
  if (piece.empty() || error != std::errc() || last != piece.data() + piece.size()) {
    engine::Debug::LogError("Friend doll id " + characterDataId + " has no friend number");
    return nullptr;
  }
  return User::GetFriendCharacter(friendId);
}
