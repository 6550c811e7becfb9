#pragma once

namespace engine {
class World;
}

// Registers the "FirebaseManager" template and sends the app shell's analytics events and
// non-fatal reports through FirebaseManager.
void RegisterFirebase(engine::World& world);

// Creates the live FirebaseManager and the push-message listener, as the title scene does.
void CreateFirebaseObjects();
