#pragma once

// The hosts the program talks to. Tests, benchmarks and the demo map every one of them to loopback with
// `--connect-to`; nothing else in the program names a host.

// The marketplace's web host: the sign-in page lives here.
inline constexpr char kServiceWebHost[] = "www.clickbank.com";
// The web host without its first label: account pages live under this domain.
inline constexpr char kServiceDomain[] = "clickbank.com";
// The marketplace's reporting API: read with an account's API key, which goes to no other host.
inline constexpr char kServiceApiHost[] = "api.clickbank.com";
// The maker's web host: the custom-branding page, opened in the user's browser.
inline constexpr char kMakerWebHost[] = "www.tallivox.com";
// The maker's update server, a build option (TALLIVOX_UPDATE_HOST). A build whose updates come from a package
// manager leaves it empty and then never asks for updates.
inline constexpr char kMakerUpdateHost[] = TALLIVOX_UPDATE_HOST;
// The maker's feedback server, which receives the bug reports and suggestions.
inline constexpr char kMakerFeedbackHost[] = "feedback.tallivox.com";
