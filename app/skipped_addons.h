// Telling the player once which add-ons the catalogue left out, and why.
#pragma once

#include <string>
#include <vector>

#include "archive/catalogue.h"

// The message (CP932) that names each skipped archive with its reason; empty when none was.
std::string skippedArchivesMessage(const std::vector<SkippedArchive>& skipped);

// Shows that message once the window is open (on stderr alone where no display exists).
void reportSkippedArchives();
