"""The pseudo-Voigt of unit area shared by the vireo-2006 peak-fit tools:
Gaussian and Lorentzian of one FWHM H mixed by eta, the Gaussian cut at
6 H."""
import numpy as np


def pv(x, x0, H, eta):
    dx = x - x0
    g = 0.93943727 / H * np.exp(-(1.6651093 * dx / H) ** 2)
    g = np.where(np.abs(dx) / H > 6.0, 0.0, g)
    l = 0.63661975 * H / (H * H + 4.0 * dx * dx)
    return eta * l + (1.0 - eta) * g
