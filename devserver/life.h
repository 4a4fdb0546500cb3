#pragma once

#include "store.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>

// The simulated clientele of the demo: every few seconds a customer writes into an open ticket,
// a new customer joins the queue, a customer reads the attendant's messages, or a colleague
// answers in their own ticket, so that the client's polls have something to show.
class LifeSimulation {
public:
    LifeSimulation(Store& store, std::uint64_t seed);
    ~LifeSimulation();

    void start();
    // Ends the simulation and waits for its thread.
    void stop();

private:
    void run();
    void step();
    void customerWrites();
    void customerArrives();
    void customerReads();
    void colleagueAnswers();
    Ticket* randomOpenTicket(bool demoAttendantFirst);

    Store& store_;
    std::mt19937_64 rng_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int arrivals_ = 0;
};
