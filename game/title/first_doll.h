#pragma once

class CharacterData;

// The outfit of the doll every player starts with: blonde hair front and back, eyes, lips and
// brows from the catalogue. The title's mascot wears it too.
void DressAsFirstDoll(CharacterData& doll);
