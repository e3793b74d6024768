% Enumeration over an integer superclass, with methods and an events block.
classdef Level < int32
    enumeration
        Low (1), Medium (5)
        High (10)
    end

    events
        Changed
    end

    methods
        function tf = isAbove(obj, other)
            tf = int32(obj) > int32(other);
        end

        function s = label(obj)
            names = {'low', 'medium', 'high'};
            s = names{find([Level.Low Level.Medium Level.High] == obj, 1)};
        end
    end

    methods (Static)
        function L = fromValue(v)
            all = enumeration('Level');
            [~, k] = min(abs(double(all) - v));
            L = all(k);
        end
    end
end
