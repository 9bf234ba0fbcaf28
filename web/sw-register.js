// Installs the service worker that keeps the site for offline use. Only a
// served page can have one (a page opened from disk has no origin to keep).
(function () {
  'use strict';
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  window.addEventListener('load', function () {
    // updateViaCache 'none': a new build's worker is fetched, never an old copy.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function () {});
  });
})();
