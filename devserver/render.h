#pragma once

#include "json_writer.h"
#include "store.h"

// The JSON form of the store's records, one function per record. Keys are written in a fixed
// order; absent optional values are written as null so that every answer carries every key.
// Callers hold the store's lock.

void writeUser(JsonWriter& w, const Store& store, const User& user);
// The count of the sector's tickets is given only in the sector list; nested in a ticket it is
// null, so that a list of tickets costs no scan of the whole store per ticket.
void writeSector(JsonWriter& w, const Sector& sector, std::optional<std::int64_t> ticketsCount);
void writeConnection(JsonWriter& w, const Connection& connection);
void writeTicket(JsonWriter& w, const Store& store, const Ticket& ticket);
void writeMessage(JsonWriter& w, const Ticket& ticket, const Message& message);

// Initials of a name for the user record ("Ana Lima" -> "AL").
[[nodiscard]] std::string initials(const std::string& name);
