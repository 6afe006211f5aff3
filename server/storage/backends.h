#pragma once
// The two storage backends and the schema they share.

#include <memory>
#include <string>

#include "server/storage/database.h"

namespace qserver {

std::unique_ptr<Database> openSqlite(const std::string& path, std::string& error);
std::unique_ptr<Database> openPostgres(const std::string& url, std::string& error);

// The schema steps, written once: idColumn is the backend's auto-numbered key column.
std::vector<std::string> schemaSteps(const std::string& idColumn);

}  // namespace qserver
