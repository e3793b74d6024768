classdef Point < handle
    % A point of a package, with a listener on its coordinates.
    properties (SetObservable)
        X = 0
        Y = 0
    end
    properties (Transient, Hidden)
        Listeners = {}
    end
    events
        Moved
    end
    methods
        function p = Point(x, y)
            if nargin >= 2
                p.X = x;
                p.Y = y;
            end
            p.Listeners{end+1} = addlistener(p, 'X', 'PostSet', @p.onChange);
            p.Listeners{end+1} = addlistener(p, 'Y', 'PostSet', @(src, evt) p.onChange(src, evt));
        end
        function moveBy(p, dx, dy)
            p.X = p.X + dx;
            p.Y = p.Y + dy;
            notify(p, 'Moved');
        end
        function d = distanceTo(p, q)
            d = hypot(p.X - q.X, p.Y - q.Y);
        end
        function delete(p)
            for k = 1:numel(p.Listeners)
                delete(p.Listeners{k});
            end
        end
    end
    methods (Access = private)
        function onChange(p, ~, ~)
            fprintf('point at (%g, %g)\n', p.X, p.Y);
        end
    end
    methods (Static)
        function p = origin()
            p = geometry.Point(0, 0);
        end
    end
end
