// The browser host: the page's JavaScript layer (web/host.js).
#pragma once

// Starts the clock the program reads; called first thing in main.
void web_host_start();
