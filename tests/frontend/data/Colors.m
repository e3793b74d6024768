classdef Colors
    enumeration
        Red (1, 0, 0)
        Green (0, 1, 0)
    end
    properties
        R
        G
        B
    end
    methods
        function c = Colors(r, g, b)
            c.R = r; c.G = g; c.B = b;
        end
    end
end
