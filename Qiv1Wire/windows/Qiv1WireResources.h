// The configurator's string and icon resources; registered once at start.
#pragma once

void RegisterQiv1WireResources();
