#pragma once
namespace bg {
// Registers the analytics components for scene files, events and messages. Idempotent.
void registerAnalyticsTypes();
}  // namespace bg
