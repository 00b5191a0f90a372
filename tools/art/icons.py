#!/usr/bin/env python3
"""placeholder"""
import sys
sys.exit(0)
