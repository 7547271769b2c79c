#pragma once
namespace bg {
// Registers the progress components (the wallet) for scene files, events and messages; the
// customization catalogue PlayerData is a record and is read through its own describe. Idempotent.
void registerProgressTypes();
}  // namespace bg
