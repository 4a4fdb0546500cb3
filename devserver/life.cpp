/*
 * Runs a background thread that pauses for a few seconds, then makes one random change to the
 * store, until it is stopped. Each step holds the store's mutex exclusively, so the ticket
 * pointers and references the actions use stay protected. The object's own mutex guards only the
 * stop flag and the wait on it.
 */
#include "life.h"

#include "phrases.h"

#include <chrono>
#include <vector>

namespace {
constexpr int kMaxArrivals = 40;  // keeps a demo left running overnight readable
constexpr Id kDemoAttendant = 1;
}  // namespace

LifeSimulation::LifeSimulation(Store& store, std::uint64_t seed)
    : store_(store), rng_(seed ^ 0x11fe) {}

LifeSimulation::~LifeSimulation() {
    stop();
}

void LifeSimulation::start() {
    thread_ = std::thread([this] { run(); });
}

// The flag is set under the mutex so that the waiting thread cannot miss the wake-up. A repeated
// call, such as the destructor's after an explicit stop, finds nothing to join.
void LifeSimulation::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void LifeSimulation::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto pause = std::chrono::milliseconds(randomBetween(rng_, 3000, 7000));
        if (wake_.wait_for(lock, pause, [this] { return stopping_; })) break;
        // Released during the step, so stop can set its flag even while the step waits for the
        // store.
        lock.unlock();
        step();
        lock.lock();
    }
}

void LifeSimulation::step() {
    std::unique_lock lock(store_.mutex);
    // Once the cap on arrivals is reached, rolls 56 to 75 fall through to customerReads: a roll of
    // 60 then marks messages as read.
    const int roll = randomBetween(rng_, 1, 100);
    if (roll <= 55)
        customerWrites();
    else if (roll <= 75 && arrivals_ < kMaxArrivals)
        customerArrives();
    else if (roll <= 90)
        customerReads();
    else
        colleagueAnswers();
}

Ticket* LifeSimulation::randomOpenTicket(bool demoAttendantFirst) {
    std::vector<Ticket*> mine, others;
    for (auto& [id, t] : store_.tickets) {
        if (t.status != "open") continue;
        (t.userId == kDemoAttendant ? mine : others).push_back(&t);
    }
    // Falls back to the other tickets when the demo attendant has none open; without the
    // preference, the demo attendant's tickets are never picked.
    auto& pool = demoAttendantFirst && !mine.empty() ? mine : others;
    if (pool.empty()) return nullptr;
    return pool[std::size_t(randomBetween(rng_, 0, int(pool.size()) - 1))];
}

void LifeSimulation::customerWrites() {
    Ticket* t = randomOpenTicket(randomBetween(rng_, 0, 2) > 0);
    if (!t) return;
    Message m;
    m.type = "received";
    m.body = randomCustomerLine(rng_);
    store_.append(*t, std::move(m));
}

void LifeSimulation::customerArrives() {
    ++arrivals_;
    Ticket t;
    t.status = "queue";
    t.contactId = randomBetween(rng_, 1, 6) == 1
                      ? store_.addContact(std::nullopt, randomPhone(rng_))
                      : store_.addContact(randomPersonName(rng_), randomPhone(rng_));
    t.sectorId = randomBetween(rng_, 1, 3);
    t.connectionId = randomBetween(rng_, 1, 2);
    // t has been moved from, so the remaining calls must use the stored ticket.
    Ticket& stored = store_.addTicket(std::move(t));
    store_.enqueue(stored);
    store_.appendSystem(stored, "Cliente entrou na fila");
    Message m;
    m.type = "received";
    m.body = randomCustomerLine(rng_);
    store_.append(stored, std::move(m));
}

void LifeSimulation::customerReads() {
    Ticket* t = randomOpenTicket(true);
    if (!t) return;
    for (Message& m : t->messages)
        if (m.type == "sent") m.isRead = true;
}

void LifeSimulation::colleagueAnswers() {
    Ticket* t = randomOpenTicket(false);
    // An open ticket without an attendant also lands in the others pool, and has nobody to answer
    // as.
    if (!t || !t->userId || *t->userId == kDemoAttendant) return;
    Message m;
    m.type = "sent";
    m.userId = t->userId;
    m.body = randomAttendantLine(rng_);
    store_.append(*t, std::move(m));
}
