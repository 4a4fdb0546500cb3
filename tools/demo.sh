#!/usr/bin/env bash
# Starts the demo server and the app against it. Filled in as the window lands.
echo "The demo is not ready yet."
