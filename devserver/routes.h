#pragma once

#include "http_util.h"
#include "render.h"

// The server's paths, one group per file. Every path under "/api" except the sign-in needs a
// bearer token; "/media/" serves files by their unguessable names.

void addAuthRoutes(httplib::Server& server, ServerContext& ctx);
// Lists, counters, the directory (attendants, sectors, connections) and observations.
void addTicketRoutes(httplib::Server& server, ServerContext& ctx);
// accept, reject, close, return-to-bot, transfer, move-up, move-down.
void addWorkflowRoutes(httplib::Server& server, ServerContext& ctx);
// The conversation: list, send, edit, delete, react, forward.
void addMessageRoutes(httplib::Server& server, ServerContext& ctx);
// Multipart upload into a conversation and the media files.
void addMediaRoutes(httplib::Server& server, ServerContext& ctx);
